<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one value of the overlay item "objectId" of the layer "layer" (the
  top layer exactly when it is "TOP", else the middle layer; the first item
  of that object id): "id" (attribute); "overlayType" stored as the
  generator maps it ("ANNOTATION" is "Annotation", "AUXILIARY" "Auxiliary",
  "UNKNOWN" "Unknown", others as given); of the text attribute "fontName",
  "size", the colour "textColorR", "textColorG", "textColorB" and
  "fillBackGround" (stored "true" or "false"); "isBoldStyle" and
  "isItalicStyle" add their style when true (once) and remove every entry
  of it when false; of the line attribute the colour "lineColorR",
  "lineColorG", "lineColorB", "lineWidth" and "lineStyle". A flag is true
  for "true" or a number other than 0. Nothing stores a fill colour:
  "fillBackGroundColorR", "G" and "B" change nothing, as do other names
  and an unknown item. Missing elements are inserted where the generator
  writes them.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:overlay="http://www.vordal.org/zem/model/overlay"
    exclude-result-prefixes="external overlay">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>
  <xsl:variable name="top" select="string(external:GetAdditionalInformation_writer('layer', '0', '0')) = 'TOP'"/>
  <xsl:variable name="objectId" select="string(external:GetAdditionalInformation_writer('objectId', '0', '0'))"/>
  <xsl:variable name="on" select="$value = 'true' or (number($value) = number($value) and number($value) != 0)"/>
  <xsl:variable name="flag">
    <xsl:choose>
      <xsl:when test="$on">true</xsl:when>
      <xsl:otherwise>false</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- The builder's order of an item's children and of its two attribute
       elements' children. -->
  <xsl:variable name="order" select="'|objectId|overlayType|textAttribute|lineAttribute|'"/>
  <xsl:variable name="textOrder" select="'|facename|size|color|style|fillBackground|'"/>
  <xsl:variable name="lineOrder" select="'|color|width|style|'"/>

  <!-- Per name: the element holding the value ("textAttribute" or
       "lineAttribute") and what it sets there: a leaf, a colour attribute
       ("color@red"), or a font style ("style=Bold"). -->
  <xsl:variable name="row"
      select="substring-before(substring-after('|fontName=textAttribute,facename|size=textAttribute,size|textColorR=textAttribute,color@red|textColorG=textAttribute,color@green|textColorB=textAttribute,color@blue|fillBackGround=textAttribute,fillBackground|isBoldStyle=textAttribute,style=Bold|isItalicStyle=textAttribute,style=Italic|lineColorR=lineAttribute,color@red|lineColorG=lineAttribute,color@green|lineColorB=lineAttribute,color@blue|lineWidth=lineAttribute,width|lineStyle=lineAttribute,style|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="container" select="substring-before($row, ',')"/>
  <xsl:variable name="part" select="substring-after($row, ',')"/>
  <xsl:variable name="colour" select="substring-after($part, 'color@')"/>
  <xsl:variable name="style" select="substring-after($part, 'style=')"/>
  <xsl:variable name="text">
    <xsl:choose>
      <xsl:when test="$name = 'fillBackGround'"><xsl:value-of select="$flag"/></xsl:when>
      <xsl:when test="$name = 'overlayType'">
        <xsl:variable name="mapped"
            select="substring-before(substring-after('|ANNOTATION=Annotation|AUXILIARY=Auxiliary|UNKNOWN=Unknown|', concat('|', $value, '=')), '|')"/>
        <xsl:value-of select="concat($mapped, substring($value, 1, string-length($value) * number($mapped = '')))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:variable name="edit" select="$count &gt;= 1 and ($container != '' or $name = 'id' or $name = 'overlayType')"/>
  <xsl:variable name="item"
      select="((/*/overlay:topLayer[$top] | /*/overlay:middleLayer[not($top)])[string(overlay:objectId[last()]) = $objectId])[1][$edit]"/>

  <xsl:template match="overlay:topLayer | overlay:middleLayer">
    <xsl:choose>
      <xsl:when test="count(. | $item) != count($item)">
        <xsl:call-template name="copy"/>
      </xsl:when>
      <xsl:when test="$name = 'id'">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="'id'"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'overlayType'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'overlayType'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new"><overlay:overlayType><xsl:value-of select="$text"/></overlay:overlayType></xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$style != '' and not($on) and not(overlay:textAttribute)">
        <xsl:call-template name="copy"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
        <xsl:call-template name="set-child">
          <xsl:with-param name="existing" select="$existing"/>
          <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
          <xsl:with-param name="new">
            <xsl:for-each select="$existing">
              <xsl:call-template name="set-part"/>
            </xsl:for-each>
            <xsl:if test="not($existing)">
              <xsl:element name="overlay:{$container}"><xsl:call-template name="new-part"/></xsl:element>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The text or line attribute element (the context element) with the
       value set. -->
  <xsl:template name="set-part">
    <xsl:variable name="partOrder">
      <xsl:choose>
        <xsl:when test="$container = 'textAttribute'"><xsl:value-of select="$textOrder"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$lineOrder"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$colour != ''">
        <xsl:variable name="existing" select="overlay:color[last()]"/>
        <xsl:call-template name="set-child">
          <xsl:with-param name="existing" select="$existing"/>
          <xsl:with-param name="later" select="concat('|', substring-after($partOrder, '|color|'))"/>
          <xsl:with-param name="new">
            <xsl:for-each select="$existing">
              <xsl:call-template name="set-attribute">
                <xsl:with-param name="attribute" select="$colour"/>
                <xsl:with-param name="text" select="$value"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="not($existing)">
              <xsl:call-template name="new-part"/>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$style != '' and $on and overlay:style[. = $style]">
        <xsl:call-template name="copy"/>
      </xsl:when>
      <xsl:when test="$style != '' and $on">
        <xsl:call-template name="rewrite-after">
          <xsl:with-param name="leaf" select="''"/>
          <xsl:with-param name="after" select="'style'"/>
          <xsl:with-param name="later" select="'|fillBackground|'"/>
          <xsl:with-param name="new"><xsl:call-template name="new-part"/></xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$style != ''">
        <xsl:copy>
          <xsl:apply-templates select="@*"/>
          <xsl:apply-templates select="node()[not(self::overlay:style[. = $style])]"/>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$part"/>
          <xsl:with-param name="order" select="$partOrder"/>
          <xsl:with-param name="new"><xsl:call-template name="new-part"/></xsl:with-param>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The new element of the text or line attribute. -->
  <xsl:template name="new-part">
    <xsl:choose>
      <xsl:when test="$colour != ''">
        <overlay:color>
          <xsl:attribute name="{$colour}"><xsl:value-of select="$value"/></xsl:attribute>
        </overlay:color>
      </xsl:when>
      <xsl:when test="$style != ''">
        <overlay:style><xsl:value-of select="$style"/></overlay:style>
      </xsl:when>
      <xsl:otherwise>
        <xsl:element name="overlay:{$part}"><xsl:value-of select="$text"/></xsl:element>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text. -->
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

  <!-- The context element without its children named $leaf (local name)
       and $new written directly after its last child named $after; without
       such a child, before the first child that $later ("|a|b|") names,
       else last. -->
  <xsl:template name="rewrite-after">
    <xsl:param name="leaf"/>
    <xsl:param name="after"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="anchor" select="*[local-name() = $after][last()]"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()[not(self::*) or local-name() != $leaf]">
        <xsl:if test="not($anchor) and count(. | $next) = count($next)">
          <xsl:copy-of select="$new"/>
        </xsl:if>
        <xsl:apply-templates select="."/>
        <xsl:if test="count(. | $anchor) = count($anchor)">
          <xsl:copy-of select="$new"/>
        </xsl:if>
      </xsl:for-each>
      <xsl:if test="not($anchor) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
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
</xsl:stylesheet>
