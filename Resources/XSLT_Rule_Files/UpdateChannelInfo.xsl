<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one value of the channel named by the request parameter "channelId"
  (a channel of the first image information, else an element channel of one),
  under the names of the "Get" rule: "name", "compression", "depth",
  "bitCount", "colorSpace" (the grey spaces stored as "GlayScale") and
  "imageType" (in the image definition), "order" (the attribute), "deviceName"
  (in the acquisition channel of the id, where it is read) and "dyeName" (an
  existing dyeing-method name). Missing elements are inserted where the
  generator writes them. "format" and "parent" (moved before the rule runs)
  change nothing, nor do the names an element channel does not store.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <!-- The value as the channel setter stores it: the grey colour spaces are
       spelt "GlayScale". -->
  <xsl:variable name="text">
    <xsl:choose>
      <xsl:when test="$name = 'colorSpace' and ($value = 'GRAYSCALE' or $value = 'GrayScale')">GlayScale</xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="channelId" select="string(external:GetAdditionalInformation_writer('channelId', '0', '0'))"/>

  <!-- Leaves of a channel, of its image definition and of an element channel. -->
  <xsl:variable name="direct"
      select="substring-before(substring-after('|name=name|compression=compression|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="defined"
      select="substring-before(substring-after('|depth=depth|bitCount=bitCounts|colorSpace=colorType|imageType=imageType|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="elementLeaf"
      select="substring-before(substring-after('|name=name|colorSpace=elementType|depth=depth|bitCount=bitCount|imageType=imageType|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="edit"
      select="$count &gt;= 1 and ($direct != '' or $defined != '' or $name = 'order' or $name = 'deviceName' or $name = 'dyeName')"/>

  <!-- The channel the "Get" rule reads: a channel of the first image
       information, else an element channel of one. -->
  <xsl:variable name="channels"
      select="(//commonimage:imageInfo)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id]"/>
  <xsl:variable name="top" select="$channels[@id = $channelId][last()][$edit]"/>
  <xsl:variable name="element"
      select="$channels[not($channels[@id = $channelId])]/commonphase:elementChannel[@id = $channelId][last()][$edit]"/>
  <!-- The device name is read from the acquisition channel of the id. -->
  <xsl:variable name="acquired"
      select="((//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id = $channelId])[last()][$top][$name = 'deviceName']"/>
  <xsl:variable name="dye"
      select="(//commonphase:channel[@id = $channelId]/*[local-name() = 'productData']//*[name() = 'qdMetainfo:dyeingMethodName' or name() = 'qdCommonphase:dyeingMethodName'])[1][$top | $element][$name = 'dyeName']"/>

  <xsl:template match="commonphase:channel">
    <xsl:choose>
      <xsl:when test="count(. | $top) = count($top) and $name = 'order'">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="'order'"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $top) = count($top) and $direct != ''">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$direct"/>
          <xsl:with-param name="order"
              select="'|productData|name|elementChannel|length|pixelUnit|compression|imageDefinition|laserDataId|'"/>
          <xsl:with-param name="new">
            <xsl:element name="commonphase:{$direct}"><xsl:value-of select="$text"/></xsl:element>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $top) = count($top) and $defined != ''">
        <xsl:variable name="new">
          <xsl:element name="commonphase:{$defined}"><xsl:value-of select="$text"/></xsl:element>
        </xsl:variable>
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="'imageDefinition'"/>
          <xsl:with-param name="order"
              select="'|productData|name|elementChannel|length|pixelUnit|compression|imageDefinition|laserDataId|'"/>
          <xsl:with-param name="leaf" select="$defined"/>
          <xsl:with-param name="leafOrder" select="'|depth|bitCounts|colorType|imageType|'"/>
          <xsl:with-param name="new" select="$new"/>
          <xsl:with-param name="whole">
            <commonphase:imageDefinition><xsl:copy-of select="$new"/></commonphase:imageDefinition>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $acquired) = count($acquired)">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'deviceName'"/>
          <xsl:with-param name="order"
              select="'|productData|name|elementChannel|length|pixelUnit|offset|deviceName|imageType|depth|bitCount|colorType|lambdaSeriesParam|'"/>
          <xsl:with-param name="new">
            <commonphase:deviceName><xsl:value-of select="$text"/></commonphase:deviceName>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="commonphase:elementChannel">
    <xsl:choose>
      <xsl:when test="count(. | $element) = count($element) and $name = 'order'">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="'order'"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $element) = count($element) and $elementLeaf != ''">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$elementLeaf"/>
          <xsl:with-param name="order" select="'|name|elementType|depth|bitCount|imageType|elementChannel|'"/>
          <xsl:with-param name="new">
            <xsl:element name="commonphase:{$elementLeaf}"><xsl:value-of select="$text"/></xsl:element>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[local-name() = 'dyeingMethodName']">
    <xsl:choose>
      <xsl:when test="count(. | $dye) = count($dye)">
        <xsl:copy>
          <xsl:apply-templates select="@*"/>
          <xsl:value-of select="$value"/>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text, in
       its place or after the others. -->
  <xsl:template name="set-attribute">
    <xsl:param name="attribute"/>
    <xsl:param name="text"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = $attribute">
            <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@*[name() = $attribute])">
        <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
