<?xml version="1.0" encoding="UTF-8"?>
<!--
  Leaves out the overlay items of one layer (the top layer exactly when the
  request parameter "layer" is "TOP", else the middle layer) whose object id
  is the value given with "objectId". Any other name, or an object id no
  item of that layer has, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:overlay="http://www.vordal.org/zem/model/overlay"
    exclude-result-prefixes="external overlay">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments: a string variable
       holding an answer of the writer can take the number of an earlier
       answer. -->
  <xsl:variable name="name"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyName', '0', '0')"/></xsl:variable>
  <xsl:variable name="count"><xsl:value-of select="external:GetAdditionalInformation_writer('valueSize', '0', '0')"/></xsl:variable>
  <xsl:variable name="value"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', '0', '0')"/></xsl:variable>
  <xsl:variable name="layer"><xsl:value-of select="external:GetAdditionalInformation_writer('layer', '0', '0')"/></xsl:variable>
  <xsl:variable name="top" select="string($layer) = 'TOP'"/>
  <xsl:variable name="edit" select="$name = 'objectId' and $count &gt;= 1"/>
  <xsl:variable name="gone" select="(/*/overlay:topLayer[$top] | /*/overlay:middleLayer[not($top)])[$edit][string(overlay:objectId[last()]) = $value]"/>

  <!-- An entry to leave out writes nothing. -->
  <xsl:template match="overlay:topLayer | overlay:middleLayer">
    <xsl:if test="count(. | $gone) != count($gone)">
      <xsl:call-template name="copy"/>
    </xsl:if>
  </xsl:template>

  <!-- Every other node is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
